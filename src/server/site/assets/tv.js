// The big screen: the game for the whole hall, with a QR code that opens the players' page.

import { text, applyTexts } from './texts.js';
import { gameNumberFromAddress, hallPrefix, wireGameNumberForm } from './game-number.js';
import { followOnPage } from './game-follow.js';
import { createGameView } from './game-view.js';
import { createClaimBanner } from './claim-banner.js';

applyTexts();
const gameNo = gameNumberFromAddress();

if (gameNo === null) {
  const entry = document.querySelector('[data-role="entry"]');
  entry.hidden = false;
  wireGameNumberForm(entry.querySelector('form'), { invalidText: text.gameNumberInvalid });
} else {
  const screen = document.querySelector('[data-role="game"]');
  screen.hidden = false;
  document.title = `${text.tvTitle} · ${text.gameLabel(gameNo)}`;
  document.querySelector('[data-role="game-label"]').textContent = text.gameLabel(gameNo);
  // The server draws the QR code of its players' address; the same address is written under it.
  const qr = document.querySelector('[data-role="qr"]');
  qr.src = `${hallPrefix()}/api/games/${gameNo}/qr.svg`;
  qr.alt = text.qrAlt;
  document.querySelector('[data-role="players-address"]').textContent = `${location.host}${hallPrefix()}/?game=${gameNo}`;

  const view = createGameView(screen, text);
  const claims = createClaimBanner(document.querySelector('[data-role="claim"]'), text);
  const viewWithClaims = {
    show(state) {
      claims.see(state.status);
      return view.show(state);
    },
    clear: () => view.clear(),
  };
  followOnPage(gameNo, viewWithClaims, text);
}
