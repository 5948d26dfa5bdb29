// The harness's pages, compiled in from tests/app/pages/.
#pragma once

#include <span>

#include "app/shell/embedded_file.h"

std::span<const strikeloom::app::EmbeddedFile> test_pages();
