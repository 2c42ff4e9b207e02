// The browser's half of the test that plays one game on both front ends
// (tests/wholepath/SameGameTest.cpp): plays the steps on the tests' build of the caller's page,
// in chromium, and prints what the caller sent and said, as JSON: {"posts":[{"endpoint","body"}],
// "spoken":[...]}. A step is ["advance", seconds] or ["press", tag].
// Usage: node web-caller-run.js URL SEED STEPS_JSON
import { launchBrowser } from './browser.js';
import { advance, openCaller, press, recorded } from './web-caller.js';

const [url, seed, steps] = process.argv.slice(2);
const cleanups = [];
const browser = await launchBrowser();
try {
  const page = await openCaller({ after: (cleanup) => cleanups.push(cleanup) }, browser, `${url}/caller/`,
                                { seed: Number(seed) });
  for (const [action, value] of JSON.parse(steps)) {
    if (action === 'advance') await advance(page, value);
    else if (action === 'press') await press(page, value);
    else throw new Error(`no such step: ${action}`);
  }
  console.log(JSON.stringify(await recorded(page)));
} finally {
  for (const cleanup of cleanups.reverse()) await cleanup();
  await browser.close();
}
