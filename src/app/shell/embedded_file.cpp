#include "app/shell/embedded_file.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace strikeloom::app {

const EmbeddedFile* find_file(std::span<const EmbeddedFile> table, std::string_view path) noexcept {
    const auto it = std::lower_bound(table.begin(), table.end(), path,
                                     [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
    if (it == table.end() || it->path != path) return nullptr;
    return &*it;
}

std::optional<std::string> decompress(const EmbeddedFile& file) noexcept {
    try {
        std::string out(file.size, '\0');
        std::size_t size = file.size;
        const BrotliDecoderResult result = BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size,
                                                                   reinterpret_cast<std::uint8_t*>(out.data()));
        if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.size) return std::nullopt;
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace strikeloom::app
