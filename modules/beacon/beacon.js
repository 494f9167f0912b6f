// Beacon: announces this site's modules at a fixed interval.
'use strict';

const INTERVAL_SECONDS = 30;

function announce(site, modules) {
  console.log('beacon: announcing ' + modules.length + ' modules of ' + site);
}

module.exports = {
  announce,
  help: "Run `qir beacon once` to announce right away.",
  interval: INTERVAL_SECONDS,
};
