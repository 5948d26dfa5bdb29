#!/usr/bin/env bash
# The page: type check, lint, unit tests, build, then the browser tests
# against the built page in Debian's Chromium (screenshots land in
# test-artifacts/page/).
set -euo pipefail
cd web
npm run --silent typecheck
npm run --silent lint
npx vitest run
npm run --silent build
node --test browser-tests/
