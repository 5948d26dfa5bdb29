#include "app/shell/embedded_file.h"

#if STRIKELOOM_BROTLI
#include <brotli/decode.h>
#endif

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
        if (!file.brotli) {
            if (file.bytes.size() != file.size) return std::nullopt;
            return std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
        }
#if STRIKELOOM_BROTLI
        std::string out(file.size, '\0');
        std::size_t size = file.size;
        const BrotliDecoderResult result = BrotliDecoderDecompress(file.bytes.size(), file.bytes.data(), &size,
                                                                   reinterpret_cast<std::uint8_t*>(out.data()));
        if (result != BROTLI_DECODER_RESULT_SUCCESS || size != file.size) return std::nullopt;
        return out;
#else
        return std::nullopt;
#endif
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace strikeloom::app
