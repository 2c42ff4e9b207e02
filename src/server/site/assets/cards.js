// The player's cards: reading serials and codes as typed, looking a card up on the server, keeping
// the cards in the browser, and counting a card's complete rows.

import { hallPrefix } from './game-number.js';

const storageKey = 'banko.cards.v1';
export const codeAlphabet = '34679ACEFHJKMNPRTWXY';

// "12-3", "0012-3" or "00123" (the last digit is the card) as "0012-3"; null when it is no serial.
export function normalizeSerial(typed) {
  const match = /^([0-9]{1,4})-?([0-9])$/.exec(String(typed).replace(/\s+/g, ''));
  if (!match) return null;
  const strip = Number(match[1]);
  const card = Number(match[2]);
  if (strip < 1 || card < 1 || card > 6) return null;
  return `${String(strip).padStart(4, '0')}-${card}`;
}

// The code in capitals without blanks; null unless it is four characters of the codes' alphabet.
export function normalizeCode(typed) {
  const code = String(typed).replace(/\s+/g, '').toUpperCase();
  return code.length === 4 && [...code].every((c) => codeAlphabet.includes(c)) ? code : null;
}

// How many rows (0-3) have all five numbers called.
export function completeRows(rows, isCalled) {
  return rows.filter((row) => row.every((n) => isCalled.has(n))).length;
}

function isCardRows(rows) {
  return Array.isArray(rows) && rows.length === 3
    && rows.every((row) => Array.isArray(row) && row.length === 5
      && row.every((n) => Number.isInteger(n) && n >= 1 && n <= 90));
}

// Asks the server for a card. Resolves to { card: {serial, code, rows} } or { error } with error
// one of 'notFound' (unknown serial or wrong code: the server does not say which), 'off' (the hall
// has no card key), 'tooMany', 'network'.
export async function lookUpCard(serial, code) {
  let reply;
  try {
    reply = await fetch(`${hallPrefix()}/api/cards/${encodeURIComponent(serial)}?code=${encodeURIComponent(code)}`,
                        { cache: 'no-store' });
  } catch {
    return { error: 'network' };
  }
  if (reply.status === 404) return { error: 'notFound' };
  if (reply.status === 501) return { error: 'off' };
  if (reply.status === 429) return { error: 'tooMany' };
  if (!reply.ok) return { error: 'network' };
  try {
    const body = await reply.json();
    if (body.serial === serial && isCardRows(body.rows)) return { card: { serial, code, rows: body.rows } };
  } catch {
    // fall through: an answer that is not a card
  }
  return { error: 'network' };
}

// The cards kept in the browser's local storage. When the browser refuses storage (private
// windows, storage turned off) the cards live in memory for this page only; `persistent` says so.
export class CardStore {
  constructor(storage = globalThis.localStorage) {
    this.storage = storage;
    this.persistent = true;
    this.cards = this.load();
  }

  load() {
    try {
      const saved = JSON.parse(this.storage.getItem(storageKey) ?? '[]');
      return Array.isArray(saved)
        ? saved.filter((c) => c && normalizeSerial(c.serial) === c.serial && normalizeCode(c.code) === c.code
                              && isCardRows(c.rows))
        : [];
    } catch {
      this.persistent = false;
      return [];
    }
  }

  save() {
    try {
      this.storage.setItem(storageKey, JSON.stringify(this.cards));
    } catch {
      this.persistent = false;
    }
  }

  has(serial) {
    return this.cards.some((c) => c.serial === serial);
  }

  // Cards stay in the order of their serials, as on the paper strips.
  add(card) {
    this.cards = [...this.cards.filter((c) => c.serial !== card.serial), card]
      .sort((a, b) => a.serial.localeCompare(b.serial));
    this.save();
  }

  remove(serial) {
    this.cards = this.cards.filter((c) => c.serial !== serial);
    this.save();
  }
}
