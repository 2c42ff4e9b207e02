// The players' page: follows the game, marks the player's cards and sends a BANKO.

import { text, applyTexts } from './texts.js';
import { gameNumberFromAddress, hallPrefix, wireGameNumberForm } from './game-number.js';
import { followOnPage } from './game-follow.js';
import { createGameView } from './game-view.js';
import { CardStore, completeRows, lookUpCard, normalizeCode, normalizeSerial } from './cards.js';
import { createCardView } from './card-view.js';
import { addCardFromAddress } from './card-from-address.js';
import { wireClaimDialog } from './claim.js';

applyTexts();
const gameNo = gameNumberFromAddress();
const page = document.querySelector('[data-role="game"]');

const store = new CardStore();
// A scanned card is added with or without a game: without one, it is there once the game is chosen.
const cardNotice = document.querySelector('[data-role="card-notice"]');
let cardAdded = () => {};
addCardFromAddress({ store, text, notice: cardNotice, onAdded: () => cardAdded() });

// "Change game" goes back to the entry form of the page's own hall.
document.querySelector('[data-role="change-game"]').href = `${hallPrefix()}/`;

if (gameNo === null) {
  const entry = document.querySelector('[data-role="entry"]');
  entry.hidden = false;
  wireGameNumberForm(entry.querySelector('form'), { invalidText: text.gameNumberInvalid });
  document.querySelector('[data-role="banko-bar"]').hidden = true;
  document.querySelector('[data-role="change-game"]').hidden = true;
} else {
  startGame(gameNo);
}

function startGame(gameNo) {
  page.hidden = false;
  document.title = `${text.pageTitle} · ${text.gameLabel(gameNo)}`;
  document.querySelector('[data-role="game-label"]').textContent = text.gameLabel(gameNo);

  let isCalled = new Set();
  const cardList = page.querySelector('[data-role="cards"]');
  const cardView = createCardView(cardList, text, (serial) => {
    store.remove(serial);
    showCards();
  });
  function showCards() {
    cardView.draw(store.cards);
    cardView.mark(isCalled);
    page.querySelector('[data-role="no-cards"]').hidden = store.cards.length > 0;
    page.querySelector('[data-role="storage-off"]').hidden = store.persistent;
  }
  showCards();
  cardAdded = showCards;
  wireAddCardForm(page.querySelector('[data-role="add-card"]'), store, showCards);

  const claim = wireClaimDialog(document.querySelector('[data-role="claim"]'), {
    gameNo,
    text,
    getCards: () => store.cards.map((card) => ({ card, rows: completeRows(card.rows, isCalled) })),
  });
  document.querySelector('[data-role="banko-button"]').addEventListener('click', () => claim.open());

  followOnPage(gameNo, createGameView(page, text), text, (called) => {
    isCalled = called;
    cardView.mark(isCalled);
  });
  wireRoundHistory(page.querySelector('[data-role="history"]'), gameNo);
}

// "Earlier rounds" opens and closes; each opening fetches tonight's rounds again. Its code comes
// with the first opening, so the page loads no more than it did without the history.
function wireRoundHistory(section, gameNo) {
  const toggle = section.querySelector('[data-role="history-toggle"]');
  const body = section.querySelector('[data-role="history-body"]');
  let history = null;
  toggle.addEventListener('click', async () => {
    const opening = toggle.getAttribute('aria-expanded') !== 'true';
    toggle.setAttribute('aria-expanded', String(opening));
    body.hidden = !opening;
    if (!opening) return;
    if (!history) {
      try {
        const { createRoundHistory } = await import('./round-history.js');
        history ??= createRoundHistory(body, { gameNo, text });
      } catch {
        // Not loaded (the server down): the next opening tries again.
        const line = body.querySelector('[data-role="history-line"]');
        line.textContent = text.roundsFailed;
        line.classList.add('error');
        return;
      }
    }
    history.refresh();
  });
}

function wireAddCardForm(form, store, onAdded) {
  const serialInput = form.querySelector('[name="serial"]');
  const codeInput = form.querySelector('[name="code"]');
  const error = form.querySelector('[data-role="add-error"]');
  const button = form.querySelector('button');
  const fail = (message, input) => {
    error.textContent = message;
    if (input) {
      input.setAttribute('aria-invalid', 'true');
      input.focus();
    }
  };
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    serialInput.removeAttribute('aria-invalid');
    codeInput.removeAttribute('aria-invalid');
    const serial = normalizeSerial(serialInput.value);
    if (!serial) return fail(text.serialInvalid, serialInput);
    const code = normalizeCode(codeInput.value);
    if (!code) return fail(text.codeInvalid, codeInput);
    if (store.has(serial)) return fail(text.alreadyAdded, serialInput);
    button.disabled = true;
    error.textContent = text.adding;
    const found = await lookUpCard(serial, code);
    button.disabled = false;
    if (found.error) {
      const messages = { notFound: text.cardNotFound, off: text.cardsOff, tooMany: text.tooManyTries, network: text.networkError };
      return fail(messages[found.error], found.error === 'notFound' ? codeInput : null);
    }
    error.textContent = '';
    serialInput.value = '';
    codeInput.value = '';
    store.add(found.card);
    onAdded();
  });
}
