// Every page of the site. Served over http(s), the site is an installable
// app (its manifest) and, once visited, works offline too (sw.js keeps it);
// a rebuilt site reaches a returning visitor at the next visit or the one
// after.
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
      // The worker's script, too, comes from the server every time it is
      // checked (at every visit), whatever dates the host sends: a new one
      // is a new site, which its worker then fetches whole.
      navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(() => {
        // Without the worker the site still works while online.
      });
    });
  }
}
