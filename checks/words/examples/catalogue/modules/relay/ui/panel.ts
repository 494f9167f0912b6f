// The relay's status panel.
export function caption(synced: number): string {
  if (synced === 100) {
    return 'in step with the control plane';
  }
  return `${synced}% of sites, then the control planes`;
}

export const help = "Drain the queue before you switch sites.";
