// Texts and bytes handed into the caller's WebAssembly memory for one call.

const encoder = new TextEncoder();

// Calls use(pointer, length) with a copy of `bytes` in the module's memory, freed afterwards.
export function withBytes(module, bytes, use) {
  const pointer = module._malloc(Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, pointer);
  try {
    return use(pointer, bytes.length);
  } finally {
    module._free(pointer);
  }
}

// Calls use(pointer) with `text` as a NUL-ended UTF-8 string in the module's memory, freed afterwards.
export function withText(module, text, use) {
  const bytes = encoder.encode(text);
  const withEnd = new Uint8Array(bytes.length + 1);
  withEnd.set(bytes);
  return withBytes(module, withEnd, (pointer) => use(pointer));
}

// `text` as a NUL-ended UTF-8 string that the callee takes over and frees.
export function handedText(module, text) {
  const bytes = encoder.encode(text);
  const pointer = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, pointer);
  module.HEAPU8[pointer + bytes.length] = 0;
  return pointer;
}
