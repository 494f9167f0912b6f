// Command relay forwards module events between sites.
package main

import (
	"flag"
	"fmt"
	"os"
)

const usage = "usage: relay [-site NAME] [-queue DIR]\n" +
	"Forwards module events to the site NAME.\n"

func main() {
	site := flag.String("site", "", "the site to forward to")
	queue := flag.String("queue", "/var/lib/relay", "where events wait")
	flag.Usage = func() { fmt.Fprint(os.Stderr, usage) }
	flag.Parse()
	if *site == "" {
		fmt.Fprintln(os.Stderr, "relay: no site given; run `qir relay status` to list them")
		os.Exit(2)
	}
	fmt.Printf("relay: forwarding to %s from %s\n", *site, *queue)
}
