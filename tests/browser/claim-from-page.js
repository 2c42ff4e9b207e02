// A player on the players' page, for the whole-path test: follows the game until a number of
// numbers is called, adds a card by serial and code, shouts BANKO under a name and prints the
// verdict the page shows. Usage: node claim-from-page.js URL GAMENO CALLED SERIAL CODE NAME
import { addCard, followUntilCalled, launchBrowser, screenshot } from './browser.js';

const [address, gameNo, called, serial, code, name] = process.argv.slice(2);
const browser = await launchBrowser();
try {
  const page = await followUntilCalled(browser, address, gameNo, called);
  await addCard(page, serial, code);
  await page.waitForSelector(`.card[data-serial="${serial}"]`);
  await page.click('[data-role="banko-button"]');
  await page.fill('[name="name"]', name);
  await page.click('[data-role="send"]');
  const verdict = await page.waitForSelector('[data-role="verdict"]', { state: 'visible' });
  await screenshot(page, 'whole-path-claim-390x844');
  console.log(await verdict.textContent());
} finally {
  await browser.close();
}
