// A card named in the page's address, as the QR code on a printed card names it
// (?card=0012-3&code=K7MX): looked up, added to the player's cards, and taken out of the address,
// so that a reload or a shared link does not carry the card's code along.

import { lookUpCard, normalizeCode, normalizeSerial } from './cards.js';

// { serial, code } for a card the address names, { invalid: true } for card or code that names
// none, or null when the address has neither.
export function cardInAddress(search) {
  const parameters = new URLSearchParams(search);
  if (!parameters.has('card') && !parameters.has('code')) return null;
  const serial = normalizeSerial(parameters.get('card') ?? '');
  const code = normalizeCode(parameters.get('code') ?? '');
  return serial && code ? { serial, code } : { invalid: true };
}

// The address without its card and code; everything else (the game number) stays.
export function addressWithoutCard(href) {
  const url = new URL(href);
  url.searchParams.delete('card');
  url.searchParams.delete('code');
  return url.pathname + url.search + url.hash;
}

// Adds the card the address names, if any, to `store` and tells the player in `notice` what came
// of it; `onAdded()` runs once the card is in the store.
export async function addCardFromAddress({ store, text, notice, onAdded }) {
  const named = cardInAddress(location.search);
  if (named === null) return;
  history.replaceState(history.state, '', addressWithoutCard(location.href));
  const tell = (message) => {
    notice.textContent = message;
    notice.hidden = false;
  };
  if (named.invalid) return tell(text.addressCardInvalid);
  if (store.has(named.serial)) return tell(text.alreadyAdded);
  tell(text.adding);
  const found = await lookUpCard(named.serial, named.code);
  if (found.error) {
    const messages = {
      notFound: text.addressCodeWrong(named.serial), off: text.cardsOff, tooMany: text.tooManyTries,
      network: text.networkError,
    };
    return tell(messages[found.error]);
  }
  store.add(found.card);
  tell(text.addressCardAdded(named.serial));
  onAdded();
}
