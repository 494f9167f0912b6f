// The relay's status panel.
export interface SiteStatus {
  site: string;
  behind: number;
}

export function describe(status: SiteStatus): string {
  if (status.behind === 0) {
    return `${status.site} is up to date`;
  }
  return 'Site ' + status.site + ' is ' +
    status.behind + ' events behind';
}

export const emptyPanel = "No sites yet: add one with `qir relay add SITE`.";
