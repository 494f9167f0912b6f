// The beacon's command line help.
export const usage = [
  'beacon start   sends a heartbeat every minute',
  'beacon tune    sets the heartbeat, per site and per flavor, in seconds',
];
