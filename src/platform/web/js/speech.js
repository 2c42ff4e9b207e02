// Speech through the browser's speechSynthesis, in a voice of the language the texts are in.

// The BCP 47 tags each of the caller's languages may come as; the first is asked for.
const voiceLanguages = { da: ['da-DK', 'da'], nb: ['nb-NO', 'nb', 'no', 'nn'], en: ['en-GB', 'en'] };

function voiceFor(voices, language) {
  for (const wanted of voiceLanguages[language] ?? voiceLanguages.da) {
    const prefix = wanted.toLowerCase();
    const voice = voices.find((v) => v.lang.toLowerCase().replace('_', '-').startsWith(prefix));
    if (voice) return voice;
  }
  return null;
}

export function createSpeech() {
  const synth = globalThis.speechSynthesis;
  return {
    // Queued behind what is being said; the browser speaks the texts in order.
    speak(text, language) {
      if (!synth) return;
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = (voiceLanguages[language] ?? voiceLanguages.da)[0];
      const voice = voiceFor(synth.getVoices(), language);
      if (voice) utterance.voice = voice;
      synth.speak(utterance);
    },
  };
}
