// Package store keeps ledger entries on disk.
package store

import "fmt"

// Entry is one recorded change.
type Entry struct {
	Module string
	Change string
}

// String formats the entry the way the ledger prints it.
func (e Entry) String() string {
	return fmt.Sprintf("%s: %s", e.Module, e.Change)
}

// ErrClosed is returned after the store has been closed.
var ErrClosed = fmt.Errorf("ledger: the store is closed")
