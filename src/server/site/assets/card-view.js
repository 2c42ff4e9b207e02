// Draws the player's cards as on paper (three rows, nine columns) with the called numbers marked
// and every complete row, two rows or a full card picked out.

import { completeRows } from './cards.js';

const columnOf = (n) => (n === 90 ? 8 : Math.floor(n / 10));

// onRemove(serial) is called when the player removes a card.
export function createCardView(container, text, onRemove) {
  let drawn = [];

  // Draws the cards anew (after one is added or removed).
  function draw(cards) {
    drawn = cards.map((card) => drawCard(card, text, onRemove));
    container.replaceChildren(...drawn.map((d) => d.element));
  }

  // Marks the called numbers on the drawn cards.
  function mark(isCalled) {
    for (const d of drawn) {
      for (const [n, cell] of d.cells) cell.classList.toggle('called', isCalled.has(n));
      d.rows.forEach((row, i) => row.classList.toggle('complete', d.card.rows[i].every((n) => isCalled.has(n))));
      const rows = completeRows(d.card.rows, isCalled);
      d.element.dataset.rows = String(rows);
      d.badge.textContent = text.rowsDone(rows);
      d.badge.hidden = rows === 0;
    }
  }

  return { draw, mark };
}

function drawCard(card, text, onRemove) {
  const element = document.createElement('article');
  element.className = 'card';
  element.dataset.serial = card.serial;

  const header = document.createElement('header');
  const serial = document.createElement('h3');
  serial.textContent = card.serial;
  const badge = document.createElement('span');
  badge.className = 'badge';
  badge.hidden = true;
  badge.setAttribute('role', 'status');
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'remove';
  remove.textContent = '×';
  remove.setAttribute('aria-label', text.removeCard(card.serial));
  remove.addEventListener('click', () => onRemove(card.serial));
  header.append(serial, badge, remove);

  const grid = document.createElement('div');
  grid.className = 'card-grid';
  const cells = new Map();
  const rows = card.rows.map((numbers) => {
    const row = document.createElement('div');
    row.className = 'card-row';
    const byColumn = new Map(numbers.map((n) => [columnOf(n), n]));
    for (let column = 0; column < 9; ++column) {
      const cell = document.createElement('span');
      const n = byColumn.get(column);
      if (n === undefined) {
        cell.className = 'card-cell blank';
      } else {
        cell.className = 'card-cell';
        cell.textContent = String(n);
        cells.set(n, cell);
      }
      row.append(cell);
    }
    grid.append(row);
    return row;
  });
  element.append(header, grid);
  return { card, element, cells, rows, badge };
}
