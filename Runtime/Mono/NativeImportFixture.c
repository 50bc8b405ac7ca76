/* A native library that the scripting-runtime tests import from managed code by bare name; it lives only in
 * the data folder's native library folder, where the runtime's library fallback finds it. */
int tolvo_import_fixture_answer(int value) { return value * 2 + 1; }
