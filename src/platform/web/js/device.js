// What the browser tells about the device: its first language, and the screen to lay the caller
// out for, which is the viewport held upright.

const smallestSide = 100;
const largestSide = 4096;

const side = (pixels) => Math.min(largestSide, Math.max(smallestSide, Math.round(pixels)));

export function createDevice() {
  return {
    // "da-DK" gives "da"; "no" is Bokmål, "nb", as other systems report it.
    languageCode() {
      const tag = (navigator.languages?.[0] || navigator.language || '').toLowerCase();
      const code = tag.split(/[-_]/)[0];
      return code === 'no' ? 'nb' : code;
    },
    portraitScreen() {
      const width = document.documentElement.clientWidth || innerWidth;
      const height = document.documentElement.clientHeight || innerHeight;
      return [side(Math.min(width, height)), side(Math.max(width, height))];
    },
  };
}
