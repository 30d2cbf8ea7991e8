// Every page of the site. Served over http(s), the site is an installable
// app (its manifest) and, once visited, works offline too (sw.js keeps it).
// Opened from a file there is neither: a page may not read the manifest
// beside it, and no worker runs there.
'use strict';

if (/^https?:$/.test(location.protocol)) {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {
        // Without the worker the site still works while online.
      });
    });
  }
}
