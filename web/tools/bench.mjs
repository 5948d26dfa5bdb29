// Prints the page's quality figures: the size of the built script and style
// sheet before compression, and how soon after navigation Chromium first
// paints the loader (median of several fresh loads). Run after `npm run build`.
//
//   node tools/bench.mjs [loads]
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { distDir, launchChromium } from '../browser-tests/support.mjs';

const loads = Number.parseInt(process.argv[2] ?? '15', 10);

const assets = readdirSync(join(distDir, 'assets')).filter((name) => /\.(js|css)$/.test(name));
const sizes = assets.map((name) => [name, statSync(join(distDir, 'assets', name)).size]);
const total = sizes.reduce((sum, [, size]) => sum + size, 0);

const server = spawn(process.execPath, [join(dirname(fileURLToPath(import.meta.url)), 'serve-dist.mjs')], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const [address] = await once(server.stdout, 'data');
const url = String(address).trim();
const browser = await launchChromium();

/** First contentful paint after navigation start, read once the page has loaded. */
function firstPaint(page) {
  return page.evaluate(
    () =>
      new Promise((done) => {
        const read = () => {
          const paint = performance.getEntriesByName('first-contentful-paint')[0];
          const navigation = performance.getEntriesByType('navigation')[0];
          if (paint && navigation.loadEventStart > 0) {
            done({ paint: paint.startTime, document: navigation.responseEnd, load: navigation.loadEventStart });
          } else setTimeout(read, 10);
        };
        read();
      }),
  );
}

const fromStart = [];
const baseline = [];
const fromDocument = [];
const fromLoad = [];
try {
  for (let i = 0; i <= loads; i += 1) {
    const context = await browser.newContext({ viewport: { width: 380, height: 220 } });
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('.loader');
    const times = await firstPaint(page);
    // For comparison, what this machine and browser take for a page of one
    // line of text served the same way.
    await page.goto(`${url}fonts/OFL.txt`, { waitUntil: 'load' });
    const plain = await firstPaint(page);
    // The first load warms up the browser and is not counted.
    if (i > 0) {
      fromStart.push(times.paint);
      fromDocument.push(times.paint - times.document);
      fromLoad.push(times.paint - times.load);
      baseline.push(plain.paint);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.kill('SIGTERM');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}`;
const kb = (bytes) => (bytes / 1024).toFixed(1);
for (const [name, size] of sizes) console.log(`${name}: ${size} bytes (${kb(size)} KB)`);
console.log(`script + style sheet: ${total} bytes (${kb(total)} KB; target under 60 KB)`);
console.log(`first contentful paint of the loader, median of ${loads} loads (target within 150 ms):`);
console.log(`  after navigation start:        ${median(fromStart).toFixed(1)} ms (${range(fromStart)})`);
console.log(`  after the document has arrived: ${median(fromDocument).toFixed(1)} ms (${range(fromDocument)})`);
console.log(`  relative to the load event:     ${median(fromLoad).toFixed(1)} ms (${range(fromLoad)}; negative: before it)`);
console.log(`  a plain text file, for comparison, after navigation start: ${median(baseline).toFixed(1)} ms (${range(baseline)})`);
