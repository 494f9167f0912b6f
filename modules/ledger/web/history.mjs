// Renders the ledger's history page.
const heading = 'History';

export function row(entry) {
  return `<tr><td>${entry.module}</td><td>${entry.change}</td></tr>`;
}

export function emptyHistory() {
  return "Nothing recorded yet. " +
    'Changes appear here as modules make them.';
}

export default heading;
