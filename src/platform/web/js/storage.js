// The caller's settings in the browser. localStorage gives them back at once; it reaches the disk
// only seconds after a write, so every write also goes to IndexedDB with strict durability, and
// the game survives a browser that is killed. At load the newer of the two copies wins.

const storageKey = 'banko-caller.settings';
const database = 'banko-caller';
const table = 'settings';

function openDatabase() {
  return new Promise((resolve) => {
    try {
      const request = indexedDB.open(database, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(table);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

function journalled(db) {
  return new Promise((resolve) => {
    try {
      const request = db.transaction(table, 'readonly').objectStore(table).get(storageKey);
      request.onsuccess = () => resolve(request.result ?? null);
      request.onerror = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

function stored() {
  try {
    const record = JSON.parse(localStorage.getItem(storageKey));
    return typeof record?.text === 'string' && Number.isInteger(record.revision) ? record : null;
  } catch {
    return null;
  }
}

// Whether this browser takes writes at all (a private window, a policy or a full disk refuses).
export function storageTakesWrites() {
  try {
    localStorage.setItem(`${storageKey}.probe`, '1');
    localStorage.removeItem(`${storageKey}.probe`);
    return true;
  } catch {
    return false;
  }
}

// onRefused runs at every write the browser refuses.
export async function openStorage({ onRefused }) {
  const db = await Promise.race([openDatabase(), new Promise((resolve) => setTimeout(() => resolve(null), 2000))]);
  const journal = db && await journalled(db);
  const local = stored();
  const newest = [local, journal].filter(Boolean).sort((a, b) => b.revision - a.revision)[0] ?? null;
  let revision = newest?.revision ?? 0;
  return {
    // The settings text saved last, or null.
    saved: () => newest?.text ?? null,
    save(text) {
      const record = { revision: revision + 1, text };
      try {
        localStorage.setItem(storageKey, JSON.stringify(record));
      } catch {
        onRefused();
        return false;
      }
      revision = record.revision;
      try {
        db?.transaction(table, 'readwrite', { durability: 'strict' }).objectStore(table).put(record, storageKey);
      } catch {
        // localStorage has it; the journal only shortens the time to the disk.
      }
      return true;
    },
  };
}
