// libtavrel.so is tavrel_module linked whole, with exports.map letting only CreateTavrel out. A
// shared library target needs a source of its own; this is it.
