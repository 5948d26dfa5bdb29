// Puts the cursor at X Y from a process of its own: "cursor_mover X Y".
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return SetCursorPos(std::atoi(argv[1]), std::atoi(argv[2])) != 0 ? 0 : 1;
}
