package main

import "testing"

func TestAddStopsAtTheLimit(t *testing.T) {
	q := &queue{limit: 1}
	if err := q.add("a"); err != nil {
		t.Fatalf("add: %v", err)
	}
	if err := q.add("b"); err != errFull {
		t.Fatalf("add past the limit: %v", err)
	}
}
