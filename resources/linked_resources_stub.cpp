// Replaced by the generated table of the resource compiler.
