// Compiled only for the precompiled Qt and Qt Test headers that the test
// programs share.
