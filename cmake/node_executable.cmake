# Makes Node's script an executable: a #! line in front of it, and the execute bits.
file(READ ${SCRIPT} script)
file(WRITE ${EXECUTABLE} "#!/usr/bin/env node\n${script}")
file(CHMOD ${EXECUTABLE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
