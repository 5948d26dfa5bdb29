// strikeloom-embed: compresses every file under one or more folders with
// Brotli and writes a C++ source file that holds them as a table, each with
// its path and MIME type, for a program to serve from memory.
//
//   strikeloom-embed [--stored] OUTPUT.cpp FUNCTION FOLDER[=PREFIX]...
//
// With --stored the files are kept as they are, for a program built without
// a Brotli decoder (the Windows build).
//
// The generated file defines `std::span<const strikeloom::app::EmbeddedFile>
// FUNCTION()` (FUNCTION may carry namespaces: a::b::files), sorted by path;
// app/shell/embedded_file.h describes an entry. A file's path
// is its path below its folder, with PREFIX in front when one is given. The
// output file is left untouched when its text would not change, so that
// nothing downstream rebuilds.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/embed/mime_types.h"

namespace fs = std::filesystem;

namespace {

struct Input {
    std::string path;  // as served
    fs::path file;
};

bool read_file(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool compress(const std::string& data, std::string& out) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) size = data.size() + 1024;  // only for empty or enormous input
    out.resize(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        return false;
    }
    out.resize(size);
    return true;
}

// A C++ string literal for any text, safe inside the generated source.
std::string cpp_literal(std::string_view text) {
    std::string q = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f && c != '?') {  // '?' would risk trigraphs in old modes
            q += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            q += buf;
        }
    }
    return q + "\"";
}

bool collect(const fs::path& folder, const std::string& prefix, std::map<std::string, fs::path>& files,
             std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "not a folder: " + folder.string();
        return false;
    }
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), folder, ec).generic_string();
        if (ec) break;
        std::string path = prefix.empty() ? rel : prefix + "/" + rel;
        if (!files.emplace(path, it->path()).second) {
            error = "two files would be served as " + path;
            return false;
        }
    }
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Collects the files of each FOLDER[=PREFIX] argument, keyed by served path.
bool collect_all(int first, int argc, char** argv, std::map<std::string, fs::path>& files) {
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        std::string prefix;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            prefix = arg.substr(eq + 1);
            arg.resize(eq);
        }
        while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
        std::string error;
        if (!collect(arg, prefix, files, error)) {
            std::fprintf(stderr, "strikeloom-embed: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// One file's bytes as an array of the generated source, and its entry of
// the table; false (said on standard error) when it cannot be read or packed.
bool write_entry(const std::string& path, const fs::path& file, bool stored, std::size_t index, std::ostringstream& src,
                 std::ostringstream& table) {
    std::string data;
    std::string packed;
    if (!read_file(file, data)) {
        std::fprintf(stderr, "strikeloom-embed: cannot read %s\n", file.string().c_str());
        return false;
    }
    if (stored) {
        packed = data;
    } else if (!compress(data, packed)) {
        std::fprintf(stderr, "strikeloom-embed: cannot compress %s\n", file.string().c_str());
        return false;
    }
    src << "// " << cpp_literal(path) << ": " << data.size() << " bytes, " << packed.size()
        << (stored ? " stored\n" : " compressed\n") << "const unsigned char file" << index << "[] = {";
    for (std::size_t i = 0; i < packed.size(); ++i) {
        if (i % 20 == 0) src << "\n   ";
        src << ' ' << static_cast<unsigned>(static_cast<unsigned char>(packed[i])) << ',';
    }
    src << "\n};\n\n";
    table << "    {" << cpp_literal(path) << ", " << cpp_literal(strikeloom::embed::mime_type(path)) << ", {file"
          << index << ", sizeof file" << index << "}, " << data.size() << "u, " << (stored ? "false" : "true")
          << "},\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool stored = argc > 1 && std::string_view(argv[1]) == "--stored";
    const int at = stored ? 2 : 1;
    if (argc < at + 3) {
        std::fprintf(stderr, "usage: strikeloom-embed [--stored] OUTPUT.cpp FUNCTION FOLDER[=PREFIX]...\n");
        return 2;
    }
    const fs::path output = argv[at];
    const std::string function = argv[at + 1];

    std::map<std::string, fs::path> files;  // sorted by served path
    if (!collect_all(at + 2, argc, argv, files)) return 1;

    std::ostringstream src;
    src << "// Generated by strikeloom-embed; do not edit.\n"
        << "#include \"app/shell/embedded_file.h\"\n\n"
        << "namespace {\n\n";
    std::ostringstream table;
    std::size_t index = 0;
    for (const auto& [path, file] : files) {
        if (!write_entry(path, file, stored, index++, src, table)) return 1;
    }
    if (!files.empty()) src << "const strikeloom::app::EmbeddedFile files[] = {\n" << table.str() << "};\n\n";
    src << "}  // namespace\n\n";
    // FUNCTION may name a namespace: a::b::name.
    const auto colons = function.rfind("::");
    const std::string space = colons == std::string::npos ? "" : function.substr(0, colons);
    const std::string name = colons == std::string::npos ? function : function.substr(colons + 2);
    if (!space.empty()) src << "namespace " << space << " {\n\n";
    src << "std::span<const strikeloom::app::EmbeddedFile> " << name << "() { return "
        << (files.empty() ? "{}" : "files") << "; }\n";
    if (!space.empty()) src << "\n}  // namespace " << space << "\n";

    const std::string text = src.str();
    std::string old;
    if (read_file(output, old) && old == text) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "strikeloom-embed: cannot write %s\n", output.string().c_str());
        return 1;
    }
    return 0;
}
