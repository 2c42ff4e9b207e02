// The BANKO button's dialog: the player's name and card, the claim sent to the server, and the
// answer in plain words.

import { hallPrefix } from './game-number.js';

const nameKey = 'banko.name';

// 1-40 characters, none of & = % + (the caller's own posts would split on them) and no middle dot
// or look-alike (it parts the name from the server's verdict in the caller's record).
export function claimName(typed) {
  const name = String(typed).trim();
  const length = [...name].length;
  const refused = /[&=%+\u0000-\u001f\u007f\u00b7\u0387\u2022\u2027\u2219\u22c5\u2e31\u30fb\ua78f\uff65]/;
  return length >= 1 && length <= 40 && !refused.test(name) ? name : null;
}

// Sends the claim. Resolves to { verdict } (null without a card) or { error } with error one of
// 'tooMany', 'noGame', 'refused', 'failed'.
export async function sendClaim(gameNo, name, card) {
  const body = card ? { name, card: card.serial, code: card.code } : { name };
  let reply;
  try {
    reply = await fetch(`${hallPrefix()}/api/games/${gameNo}/claims`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  } catch {
    return { error: 'failed' };
  }
  if (reply.status === 429) return { error: 'tooMany' };
  if (reply.status === 404) return { error: 'noGame' };
  if (reply.status === 400) return { error: 'refused' };
  if (reply.status !== 201) return { error: 'failed' };
  try {
    const answer = await reply.json();
    return { verdict: answer && typeof answer.verdict === 'object' ? answer.verdict : null };
  } catch {
    return { verdict: null };  // the claim is in; only its verdict is unreadable
  }
}

// dialog: the <dialog> with the form; getCards() gives the player's cards with their complete rows
// now, as [{ card, rows }].
export function wireClaimDialog(dialog, { gameNo, text, getCards, storage = globalThis.localStorage }) {
  const form = dialog.querySelector('form');
  const nameInput = form.querySelector('[name="name"]');
  const choices = form.querySelector('[data-role="card-choices"]');
  const error = form.querySelector('[data-role="claim-error"]');
  const result = dialog.querySelector('[data-role="claim-result"]');
  const sendButton = form.querySelector('[data-role="send"]');
  let offered = [];

  function open() {
    try {
      nameInput.value = storage.getItem(nameKey) ?? nameInput.value;
    } catch {
      // no storage: the name is typed again
    }
    offered = getCards();
    // The card with the most complete rows comes first and is chosen.
    offered.sort((a, b) => b.rows - a.rows);
    choices.replaceChildren(
      ...offered.map((entry, i) => choice(entry.card.serial, `${entry.card.serial}${entry.rows ? ' · ' + text.rowsDone(entry.rows) : ''}`, i === 0)),
      choice('', text.noCard, offered.length === 0));
    choices.closest('fieldset').hidden = offered.length === 0;
    error.textContent = '';
    result.hidden = true;
    form.hidden = false;
    sendButton.disabled = false;
    dialog.showModal();
    if (!nameInput.value) nameInput.focus();
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const name = claimName(nameInput.value);
    if (!name) {
      error.textContent = text.nameInvalid;
      nameInput.focus();
      return;
    }
    try {
      storage.setItem(nameKey, name);
    } catch {
      // not remembered; the claim goes on
    }
    const chosen = form.querySelector('[name="card"]:checked')?.value ?? '';
    const card = offered.find((entry) => entry.card.serial === chosen)?.card ?? null;
    sendButton.disabled = true;
    error.textContent = text.sending;
    const answer = await sendClaim(gameNo, name, card);
    sendButton.disabled = false;
    if (answer.error) {
      error.textContent = {
        tooMany: text.claimTooMany, noGame: text.claimNoGame, refused: text.claimRefused, failed: text.claimFailed,
      }[answer.error];
      return;
    }
    showResult(answer.verdict);
  });

  function showResult(verdict) {
    form.hidden = true;
    result.hidden = false;
    result.querySelector('[data-role="claim-sent"]').textContent = text.claimSent;
    const verdictText = result.querySelector('[data-role="verdict"]');
    verdictText.textContent = verdict && typeof verdict.text === 'string' ? verdict.text : '';
    verdictText.hidden = verdictText.textContent === '';
    verdictText.dataset.rows = verdict ? String(verdict.rows ?? 'wrong-code') : '';
    result.querySelector('button').focus();
  }

  dialog.querySelector('[data-role="cancel"]').addEventListener('click', () => dialog.close());
  result.querySelector('button').addEventListener('click', () => dialog.close());
  return { open };
}

function choice(value, label, checked) {
  const item = document.createElement('label');
  item.className = 'choice';
  const input = document.createElement('input');
  input.type = 'radio';
  input.name = 'card';
  input.value = value;
  input.checked = checked;
  item.append(input, document.createTextNode(label));
  return item;
}
