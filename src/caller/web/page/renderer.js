// Draws the caller's view tree as it stands after each change (ViewTreeJson): a button becomes a
// <button> with its name and key from the table of buttons, a label text, the text field an
// <input>, a panel a box over the screen. Nothing here knows one panel from another. The
// laid-out screen is scaled uniformly to the window and centred, as the desktop window shows it.

const invisibleAlpha = 0.01;  // below it a view is not drawn and takes no touches, as on the desktop

const px = (points) => `${points}px`;
const rgba = ([r, g, b, a]) => `rgba(${Math.round(r * 255)}, ${Math.round(g * 255)}, ${Math.round(b * 255)}, ${a})`;

// The element of one view; `content` is how many of its children are its own (the label's text,
// the button's image, the field's input), before those of its subviews.
function makeEntry(node, { press, typed }) {
  const entry = { kind: node.kind, shown: {}, content: 0, animation: null, fadeStart: null };
  switch (node.kind) {
    case 'button': {
      const button = document.createElement('button');
      button.type = 'button';
      const image = document.createElement('img');
      image.alt = '';
      image.draggable = false;
      image.addEventListener('error', () => button.classList.add('no-image'));
      image.addEventListener('load', () => button.classList.remove('no-image'));
      button.append(image);
      button.addEventListener('click', (event) => {
        // A click leaves no focus behind, so that Space goes on starting and pausing; a key
        // that activates the focused button keeps it there.
        if (event.detail > 0) button.blur();
        press(Number(button.dataset.tag));
      });
      entry.element = button;
      entry.image = image;
      entry.content = 1;
      break;
    }
    case 'label': {
      const label = document.createElement('div');
      const text = document.createElement('span');
      label.append(text);
      entry.element = label;
      entry.text = text;
      entry.content = 1;
      break;
    }
    case 'field': {
      const box = document.createElement('div');
      const input = document.createElement('input');
      input.type = 'text';
      input.autocomplete = 'off';
      input.addEventListener('input', () => typed(entry.id, input.value));
      box.append(input);
      entry.element = box;
      entry.input = input;
      entry.content = 1;
      break;
    }
    default:
      entry.element = document.createElement('div');
  }
  entry.element.classList.add('view', node.kind);
  return entry;
}

// A label of more lines than one wraps at its blanks onto at most that many lines (the CSS line
// clamp), and is drawn smaller, down to half its size, where they would not fit its frame, as
// the desktop draws it; what does not fit even then is cut with an ellipsis. This reads the
// layout, so it runs only for a label whose text, size or frame changed, once it is in the page.
function shrinkToFit(entry, node) {
  const { element, text } = entry;
  const fits = () => text.scrollHeight <= text.clientHeight + 0.5 && text.clientHeight <= element.clientHeight + 0.5
    && text.scrollWidth <= text.clientWidth + 0.5;
  const full = Math.max(1, Math.round(node.fontSize));
  let size = full;
  element.style.fontSize = px(size);
  while (!fits() && size > Math.max(1, Math.floor(full / 2))) {
    size -= 1;
    element.style.fontSize = px(size);
  }
}

// Sets what differs from what the element shows; a label that must be fitted to its lines is
// put in `toFit`.
function update(entry, node, toFit) {
  const { element, shown } = entry;
  const set = (key, value, apply) => {
    if (shown[key] === value) return;
    shown[key] = value;
    apply(value);
  };
  const [x, y, width, height] = node.frame;
  set('left', x, (v) => { element.style.left = px(v); });
  set('top', y, (v) => { element.style.top = px(v); });
  set('width', width, (v) => { element.style.width = px(v); });
  set('height', height, (v) => { element.style.height = px(v); });
  set('alpha', node.alpha, (v) => {
    element.style.opacity = String(v);
    element.style.visibility = v < invisibleAlpha ? 'hidden' : '';
  });
  set('background', node.background ? rgba(node.background) : '', (v) => { element.style.backgroundColor = v; });
  set('tag', node.tag, (v) => { element.dataset.tag = String(v); });
  switch (node.kind) {
    case 'label': {
      set('text', node.text, (v) => { entry.text.textContent = v; });
      set('lines', node.lines, (v) => {
        element.classList.toggle('lines', v > 1);
        entry.text.style.webkitLineClamp = v > 1 ? String(v) : '';
      });
      const wrapped = node.lines > 1;
      // The fit's own size stands until the text, the size or the frame changes.
      const fitted = wrapped ? `${node.text}|${node.fontSize}|${node.lines}|${width}|${height}` : '';
      if (wrapped && shown.fitted !== fitted) toFit.push([entry, node]);
      shown.fitted = fitted;
      if (wrapped) shown.fontSize = undefined;  // the fit sets it
      else set('fontSize', node.fontSize, (v) => { element.style.fontSize = px(v); });
      break;
    }
    case 'button':
      set('image', node.image, (v) => { entry.image.src = `artwork/${encodeURIComponent(v)}.svg`; });
      set('name', node.name, (v) => element.setAttribute('aria-label', v));
      set('hint', node.hint, (v) => { element.title = v; });
      set('keys', node.keys, (v) => {
        if (v) element.setAttribute('aria-keyshortcuts', v);
        else element.removeAttribute('aria-keyshortcuts');
      });
      break;
    case 'field': {
      const { input } = entry;
      // Only a change the caller made (a ready-made text) is put in; typing is already there.
      if (input.value !== node.text) input.value = node.text;
      set('placeholder', node.placeholder, (v) => { input.placeholder = v; });
      set('fontSize', node.fontSize, (v) => { input.style.fontSize = px(v); });
      set('rounded', node.rounded, (v) => element.classList.toggle('rounded', v));
      set('autocorrect', node.autocorrect, (v) => {
        input.spellcheck = v;
        input.setAttribute('autocorrect', v ? 'on' : 'off');
        input.setAttribute('autocapitalize', v ? 'sentences' : 'off');
      });
      break;
    }
    default:
  }
  fade(entry, node.fade);
}

// A fade under way plays as an animation of the element's opacity from the alpha drawn when it
// began; the element's own opacity is already the end value.
function fade(entry, running) {
  if (!running) return;
  const start = performance.now() - running.elapsedMs;
  if (entry.animation && Math.abs(entry.fadeStart - start) < 100) return;
  entry.animation?.cancel();
  entry.fadeStart = start;
  entry.animation = entry.element.animate([{ opacity: running.from }, { opacity: running.to }],
                                          { duration: running.durationMs, easing: 'linear' });
  entry.animation.currentTime = running.elapsedMs;
  entry.element.style.visibility = '';
}

export function createRenderer({ container, pull, press, typed, onFirstFrame }) {
  const entries = new Map();  // view id -> entry
  let screen = null;
  let screenSize = [0, 0];
  let frameAsked = false;
  let drawnOnce = false;

  // A field is named by the first label beside it (a panel's title), else by its placeholder.
  function labelField(entry, siblings) {
    const title = siblings.find((node) => node.kind === 'label' && node.text);
    const label = title && entries.get(title.id);
    if (label) {
      label.element.id ||= `view-${title.id}`;
      entry.input.setAttribute('aria-labelledby', label.element.id);
      entry.input.removeAttribute('aria-label');
    } else {
      entry.input.removeAttribute('aria-labelledby');
      entry.input.setAttribute('aria-label', entry.input.placeholder);
    }
  }

  function place(node, parent, at, seen, shownNow, toFit) {
    let entry = entries.get(node.id);
    if (!entry || entry.kind !== node.kind) {
      entry?.element.remove();
      entry = makeEntry(node, { press, typed });
      entry.id = node.id;
      entry.element.dataset.id = String(node.id);
      entries.set(node.id, entry);
      if (entry.kind === 'field') shownNow.push(entry);
    }
    seen.add(node.id);
    update(entry, node, toFit);
    if (parent.children[at] !== entry.element) parent.insertBefore(entry.element, parent.children[at] ?? null);
    node.children.forEach((child, index) => place(child, entry.element, entry.content + index, seen, shownNow, toFit));
    while (entry.element.children.length > entry.content + node.children.length) entry.element.lastElementChild.remove();
    for (const child of node.children) {
      if (child.kind === 'field') labelField(entries.get(child.id), node.children);
    }
    return entry;
  }

  function fit() {
    if (!screen) return;
    const [width, height] = screenSize;
    const scale = Math.min(container.clientWidth / width, container.clientHeight / height);
    const left = (container.clientWidth - width * scale) / 2;
    const top = (container.clientHeight - height * scale) / 2;
    screen.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
  }

  function draw() {
    const tree = pull();
    if (!tree) return;
    document.documentElement.lang = tree.language;
    const seen = new Set();
    const shownNow = [];
    const toFit = [];
    const root = place(tree.root, container, 0, seen, shownNow, toFit);
    screen = root.element;
    screen.classList.add('screen');
    // The screen is laid out at its origin; the window around it shows the root's colour.
    screen.style.left = '0px';
    screen.style.top = '0px';
    document.body.style.backgroundColor = screen.style.backgroundColor;
    const size = [tree.root.frame[2], tree.root.frame[3]];
    // The fit reads the window's size, which costs a layout: only when the screen changes size.
    const resized = size[0] !== screenSize[0] || size[1] !== screenSize[1];
    screenSize = size;
    for (const [id, entry] of entries) {
      if (seen.has(id)) continue;
      entry.element.remove();
      entries.delete(id);
    }
    if (resized) fit();
    for (const [entry, node] of toFit) shrinkToFit(entry, node);
    // Typing goes into a field as soon as it shows, so that letters meant for the players never
    // press the buttons whose keys they are.
    shownNow.at(-1)?.input.focus({ preventScroll: true });
    if (!drawnOnce) {
      drawnOnce = true;
      onFirstFrame?.();
    }
  }

  addEventListener('resize', fit);
  return {
    // Draws at the next frame, once however often it is asked.
    requestFrame() {
      if (frameAsked) return;
      frameAsked = true;
      requestAnimationFrame(() => {
        frameAsked = false;
        draw();
      });
    },
    drawNow: draw,
  };
}
