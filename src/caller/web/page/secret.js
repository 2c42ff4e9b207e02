// The hall's secret, which the caller's posts carry. On this machine's own server the built-in
// secret serves, as it does for the desktop caller; anywhere else the caller is asked once, before
// the screen appears, and the browser keeps the answer until it is forgotten. It is never put in
// an address.

const secretKey = 'banko-caller.secret';

// Whether the page came from a server on this machine's loopback (127.0.0.0/8, ::1, localhost).
export function onLoopback(hostname = location.hostname) {
  return hostname === 'localhost' || hostname.endsWith('.localhost') || hostname === '[::1]' ||
    /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(hostname);
}

function kept() {
  try {
    return localStorage.getItem(secretKey) || '';
  } catch {
    return '';
  }
}

function keep(secret) {
  try {
    localStorage.setItem(secretKey, secret);
  } catch {
    // Kept for this page only; the storage's line tells the caller.
  }
}

// A form in `where` that resolves with the typed secret.
function askFor(where, texts) {
  return new Promise((resolve) => {
    const form = document.createElement('form');
    form.className = 'secret';
    form.method = 'post';
    const title = document.createElement('h1');
    title.textContent = texts.secretTitle;
    const text = document.createElement('p');
    text.textContent = texts.secretText;
    const label = document.createElement('label');
    label.textContent = texts.secretLabel;
    const field = document.createElement('input');
    field.type = 'password';
    field.name = 'secret';
    field.required = true;
    field.autocomplete = 'current-password';
    label.append(field);
    const save = document.createElement('button');
    save.type = 'submit';
    save.textContent = texts.secretKeep;
    form.append(title, text, label, save);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (!field.value) return;
      form.remove();
      resolve(field.value);
    });
    where.append(form);
    field.focus();
  });
}

// The secret the caller's posts carry: '' for the built-in one (on the loopback), else the kept
// or the newly asked secret, asked for in a form in `where`.
export async function hallSecret(where, texts) {
  if (onLoopback()) return '';
  const known = kept();
  if (known) return known;
  const typed = await askFor(where, texts);
  keep(typed);
  return typed;
}

// A key, drawn.
function keyIcon() {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
  path.setAttribute('d', 'M8 15a4 4 0 1 1 3.5-6H21v3h-2v3h-3v-3h-4.5A4 4 0 0 1 8 15zm0-2.5a1.5 1.5 0 1 0 0-3 1.5 1.5 0 0 0 0 3z');
  svg.append(path);
  return svg;
}

// A small button at the page's corner that forgets the kept secret, after a question, and opens
// the page afresh. Only where a secret is kept.
// ask({title, message, actions}, onChosen) puts the question to the caller.
export function offerToForget(texts, ask) {
  if (onLoopback() || !kept()) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'forget';
  button.setAttribute('aria-label', texts.forgetButton);
  button.title = texts.forgetButton;
  button.append(keyIcon());
  button.addEventListener('click', () => {
    ask({ title: texts.forgetButton, message: texts.forgetQuestion, actions: [texts.forget, texts.keep] }, (chosen) => {
      if (chosen !== 0) return;
      try {
        localStorage.removeItem(secretKey);
      } catch {
        // Nothing was kept.
      }
      location.reload();
    });
  });
  document.body.append(button);
}
