# Makes Node's script an executable. Its first lines are read by the shell and skipped by Node as a string and a
# comment: Node sets every signal back to its default as it starts, so the shell tells it first which the
# caller had ignored (as nohup does), for the script to keep them ignored.
file(READ ${SCRIPT} script)
file(WRITE ${EXECUTABLE} "#!/bin/sh
':' //; while read -r name mask; do [ \"$name\" = SigIgn: ] && ZHQ_IGNORED_SIGNALS=$mask; done 2>/dev/null </proc/$$/status; ZHQ_IGNORED_SIGNALS=\${ZHQ_IGNORED_SIGNALS:-0} exec node \"$0\" \"$@\"
${script}")
file(CHMOD ${EXECUTABLE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
