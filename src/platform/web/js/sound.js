// The caller's click through Web Audio: a short tick, audible only after the page's first touch
// or key, when browsers let a page make sound.

export function createSound() {
  let context = null;
  const wake = () => {
    try {
      context ??= new AudioContext();
      if (context.state === 'suspended') context.resume();
    } catch {
      context = null;
    }
  };
  for (const type of ['pointerdown', 'keydown']) addEventListener(type, wake, { capture: true });
  return {
    play() {
      if (!context || context.state !== 'running') return;
      const start = context.currentTime;
      const tone = context.createOscillator();
      const loudness = context.createGain();
      tone.frequency.value = 1800;
      loudness.gain.setValueAtTime(0.4, start);
      loudness.gain.exponentialRampToValueAtTime(0.001, start + 0.03);
      tone.connect(loudness).connect(context.destination);
      tone.start(start);
      tone.stop(start + 0.035);
    },
  };
}
