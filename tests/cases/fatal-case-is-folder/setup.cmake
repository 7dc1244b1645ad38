file(MAKE_DIRECTORY ${WORK_DIR}/case.dat)
