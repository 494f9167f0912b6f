// The JSON reader and writer (to come with the module.json extractor).
