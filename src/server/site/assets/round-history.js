// "Earlier rounds" on the players' page: tonight's rounds of the followed game, and, for the round
// pressed, its numbers in the order called with their times, its claims and a link to its CSV.
// The page loads this file only when the player first opens the history.

import { fetchRound, fetchTonightsRounds, roundCsvAddress } from './rounds.js';

// The time of day of an ISO time in the phone's own time zone, as the caller writes it:
// "19:02" or, with seconds, "19:02:03"; "" when it is no time.
export function timeOfDay(iso, withSeconds = false) {
  const time = new Date(iso);
  if (typeof iso !== 'string' || Number.isNaN(time.getTime())) return '';
  const parts = [time.getHours(), time.getMinutes(), ...(withSeconds ? [time.getSeconds()] : [])];
  return parts.map((part) => String(part).padStart(2, '0')).join(':');
}

// root holds the history's parts (found by data-role); refresh() fetches the list again.
export function createRoundHistory(root, { gameNo, text }) {
  const part = (role) => root.querySelector(`[data-role="${role}"]`);
  const line = part('history-line');
  const list = part('history-list');
  const detail = part('history-round');
  // Only the reply to the latest request is shown: a slow answer never overwrites a newer one.
  let latest = 0;

  function say(words, isError = false) {
    line.textContent = words;
    line.classList.toggle('error', isError);
  }

  async function refresh() {
    const asked = ++latest;
    say(text.loadingRounds);
    const answer = await fetchTonightsRounds(gameNo);
    if (asked !== latest) return;
    if (answer.error) {
      say(text.roundsFailed, true);
      return;
    }
    say(answer.rounds.length ? '' : text.noRoundsTonight);
    const chosen = detail.hidden ? null : Number(detail.dataset.round);
    list.replaceChildren(...answer.rounds.map((round) => roundItem(round, round.round === chosen)));
  }

  function roundItem(round, isChosen) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'round-choice';
    button.dataset.round = String(round.round);
    if (isChosen) button.setAttribute('aria-current', 'true');
    const summary = document.createElement('span');
    summary.textContent = text.roundSummary(round.round, timeOfDay(round.started_at), Number(round.count) || 0,
                                            round.last_number ?? null);
    button.append(summary);
    if (round.end === 'running') {
      const running = document.createElement('span');
      running.className = 'badge';
      running.textContent = text.roundRunning;
      button.append(' ', running);
    }
    button.addEventListener('click', () => showRound(round.round, button));
    item.append(button);
    return item;
  }

  async function showRound(n, button) {
    const asked = ++latest;
    for (const other of list.querySelectorAll('[aria-current]')) other.removeAttribute('aria-current');
    button.setAttribute('aria-current', 'true');
    say(text.loadingRound(n));
    const answer = await fetchRound(gameNo, n);
    if (asked !== latest) return;
    if (answer.error) {
      detail.hidden = true;
      button.removeAttribute('aria-current');
      say(answer.error === 'notFound' ? text.roundGone(n) : text.roundFailed, true);
      return;
    }
    say('');
    drawRound(answer.round, n);
    detail.querySelector('h3').focus();
  }

  function drawRound(round, n) {
    const title = element('h3', text.roundTitle(n));
    title.tabIndex = -1;  // focused when shown, so a screen reader starts reading here
    const running = round.end === 'running' || !round.ended_at;
    const times = element('p', text.roundTimes(timeOfDay(round.started_at), running ? null : timeOfDay(round.ended_at),
                                               round.end === 'deleted' ? text.roundDeleted : text.roundNewGame));
    times.className = 'hint';

    const numbers = round.numbers.filter((called) => Number.isInteger(called?.number));
    const numberList = document.createElement('ol');
    numberList.className = 'round-numbers';
    for (const called of numbers) {
      const item = document.createElement('li');
      const ball = element('span', String(called.number));
      ball.className = 'ball small';
      // The caller's own time text where it gave one, else when the server received the number.
      const time = element('span', called.caller_time || timeOfDay(called.received_at, true));
      time.className = 'time';
      item.append(ball, ' ', time);
      numberList.append(item);
    }

    const claimList = document.createElement('ul');
    claimList.className = 'round-claims';
    for (const claim of round.claims) {
      // A claim without a card has no verdict of its own: it says so.
      const fields = [timeOfDay(claim.at, true), claim.name, claim.card, claim.verdict || (claim.card ? '' : text.noCard)];
      claimList.append(element('li', fields.filter((field) => typeof field === 'string' && field !== '').join(' · ')));
    }

    const csv = element('a', text.roundCsv(n));
    csv.href = roundCsvAddress(gameNo, n);
    csv.setAttribute('download', `banko-${gameNo}-round-${n}.csv`);
    csv.className = 'csv';

    detail.replaceChildren(
      title, times,
      element('h4', text.roundNumbers),
      numbers.length ? numberList : hint(text.roundNoNumbers),
      element('h4', text.roundClaims),
      round.claims.length ? claimList : hint(text.roundNoClaims),
      csv);
    detail.dataset.round = String(n);
    detail.hidden = false;
  }

  return { refresh };
}

function element(tag, words) {
  const made = document.createElement(tag);
  made.textContent = words;
  return made;
}

function hint(words) {
  const made = element('p', words);
  made.className = 'hint';
  return made;
}
