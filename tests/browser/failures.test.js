// The players' page when the server answers with something the real one sends only when it is
// broken, in chromium against a stand-in: the player is told to try again, and nothing is lost.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { env, addCard, launchBrowser, openPage as openBrowserPage, eventually } from './browser.js';
import { startStandIn } from './stand-in-server.js';

let browser;
let stand;

before(async () => {
  stand = await startStandIn({ siteDir: env.siteDir });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await stand?.close();
});

test('a claim the server could not store asks the player to send it again', async (t) => {
  const page = await openBrowserPage(t, browser, `${stand.url}/?game=100001`);
  await page.click('[data-role="banko-button"]');
  await page.fill('[name="name"]', 'Anna');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.textContent('[data-role="claim-error"]'), 'BANKO blev ikke sendt. Prøv igen.'));
  assert.equal(await page.isVisible('[data-role="claim-result"]'), false);
  assert.equal(await page.inputValue('[name="name"]'), 'Anna', 'the form stays filled in for another try');
  assert.equal(await page.isEnabled('[data-role="send"]'), true);
  stand.claimStatus = 201;
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.isVisible('[data-role="claim-result"]'), true));
  assert.equal(stand.claims, 2);
});

test('a card lookup that fails for another reason than the card is told apart', async (t) => {
  const page = await openBrowserPage(t, browser, `${stand.url}/?game=100001`);
  await addCard(page, '0012-3', 'ACEF');
  await eventually(async () => assert.equal(await page.textContent('[data-role="add-error"]'),
                                            'Ingen forbindelse til spillet. Prøv igen.'));
  assert.equal(await page.inputValue('[name="code"]'), 'ACEF', 'kept for another try');
});
