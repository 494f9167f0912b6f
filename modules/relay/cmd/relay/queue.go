package main

import "errors"

// errFull is returned when the queue holds as many events as it may.
var errFull = errors.New(`relay: the queue is full; ` +
	`drain it with "qir relay drain" before adding more`)

type queue struct {
	events []string
	limit  int
}

func (q *queue) add(event string) error {
	if len(q.events) >= q.limit {
		return errFull
	}
	q.events = append(q.events, event)
	return nil
}
