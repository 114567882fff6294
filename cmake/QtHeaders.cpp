// Compiled only for the precompiled Qt headers that the programs and
// libraries share (see SharedQtHeaders.cmake).
