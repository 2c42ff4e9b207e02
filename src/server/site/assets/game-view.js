// Shows a game's state: the last number, the status and message, the latest numbers, the count
// and the 1-90 board. Both pages use it; each finds its parts by data-role inside `root`.

const highestNumber = 90;
const latestShown = 5;

// The called numbers of a state, as whole numbers 1-90 in the order they were called.
export function calledNumbers(state) {
  const called = Array.isArray(state.called) ? state.called : [];
  return called.map(Number).filter((n) => Number.isInteger(n) && n >= 1 && n <= highestNumber);
}

// The last number as shown: "" and "00" (a new game) are no number yet.
export function lastNumberOf(state) {
  const value = String(state.lastNumber ?? '');
  return /^[1-9][0-9]?$/.test(value) && Number(value) <= highestNumber ? value : '';
}

// show(state) draws the state and returns its called numbers; clear() draws an empty game.
export function createGameView(root, text) {
  const part = (role) => root.querySelector(`[data-role="${role}"]`);
  const lastNumber = part('last-number');
  const announce = part('announce');
  const status = part('status');
  const message = part('message');
  const latest = part('latest');
  const count = part('count');
  const calledList = part('called-list');
  const cells = buildBoard(part('board'));
  let announced = null;

  function show(state) {
    const called = calledNumbers(state);
    const last = lastNumberOf(state);
    lastNumber.textContent = last || '–';
    lastNumber.classList.toggle('empty', !last);
    lastNumber.setAttribute('aria-label', last ? `${text.lastNumber}: ${last}` : text.noNumberYet);
    if (last !== announced) {
      // Only a change is announced, so a screen reader hears each new number once.
      announce.textContent = last ? text.numberCalled(last) : '';
      announced = last;
    }
    showText(status, state.status);
    showText(message, state.message);
    count.textContent = text.calledCount(called.length);
    calledList.textContent = called.length ? text.calledInOrder(called.join(', ')) : text.noneCalled;
    latest.replaceChildren(...called.slice(-latestShown).reverse().map((n, i) => ball(n, i === 0)));
    const isCalled = new Set(called);
    for (let n = 1; n <= highestNumber; ++n) {
      cells[n].classList.toggle('called', isCalled.has(n));
      cells[n].classList.toggle('last', String(n) === last);
    }
    return called;
  }

  function clear() {
    show({ status: '', message: '', lastNumber: '', called: [] });
  }

  return { show, clear };
}

function showText(element, value) {
  const textValue = typeof value === 'string' ? value.trim() : '';
  element.textContent = textValue;
  element.hidden = textValue === '';
}

function ball(number, newest) {
  const item = document.createElement('li');
  item.className = newest ? 'ball small newest' : 'ball small';
  item.textContent = String(number);
  return item;
}

function buildBoard(board) {
  const cells = [];
  for (let n = 1; n <= highestNumber; ++n) {
    const cell = document.createElement('span');
    cell.className = 'cell';
    cell.textContent = String(n);
    board.append(cell);
    cells[n] = cell;
  }
  return cells;
}
