// Tests are not read: this control plane is never reported.
export const sample = 'the control plane';
