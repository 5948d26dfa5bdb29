# The page: type check, unit tests, build, then the browser tests against the
# built page in Debian's Chromium (screenshots land in test-artifacts/page/).
set -euo pipefail
cd web
npm run --silent typecheck
npx vitest run
npm run --silent build
node --test browser-tests/
