// A player looking back on the players' page, for the whole-path test: follows the game until a
// number of numbers is called, opens the earlier rounds, presses one, saves a screenshot and
// prints the rounds listed and the round's numbers as shown, as JSON:
// {"rounds": ["Runde 2 · …", …], "numbers": [17, 4, …]}.
// Usage: node round-from-page.js URL GAMENO CALLED ROUND
import { followUntilCalled, launchBrowser, screenshot } from './browser.js';

const [address, gameNo, called, round] = process.argv.slice(2);
const browser = await launchBrowser();
try {
  const page = await followUntilCalled(browser, address, gameNo, called);
  await page.click('[data-role="history-toggle"]');
  await page.click(`[data-role="history-list"] [data-round="${round}"]`, { timeout: 30000 });
  await page.waitForSelector('[data-role="history-round"] .round-numbers', { timeout: 30000 });
  const rounds = await page.$$eval('[data-role="history-list"] button', (buttons) => buttons.map((b) => b.textContent));
  const numbers = await page.$$eval('[data-role="history-round"] .round-numbers .ball',
                                    (balls) => balls.map((ball) => Number(ball.textContent)));
  await page.evaluate(() => document.querySelector('[data-role="history"]').scrollIntoView());
  await screenshot(page, 'whole-path-rounds-390x844');
  console.log(JSON.stringify({ rounds, numbers }));
} finally {
  await browser.close();
}
