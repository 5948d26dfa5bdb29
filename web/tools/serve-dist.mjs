// Serves dist/ on a loopback port in a process of its own and prints its
// address; the benchmark uses it so that serving does not share an event
// loop with the browser driver.
import { serveDist } from '../browser-tests/support.mjs';

const server = await serveDist();
process.stdout.write(`${server.url}\n`);
process.on('SIGTERM', () => server.close().then(() => process.exit(0)));
