// The Go tokenizer (to come with the Go extractor).
