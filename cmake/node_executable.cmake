# Makes Node's script an executable. Its first lines are read by the shell and skipped by Node as a string and a
# comment: Node sets every signal back to its default as it starts, so the shell tells it first which the
# caller had ignored (as nohup does), for the script to keep them ignored. Node itself cannot start with fewer
# than 20 open files, nor WebAssembly with less than 16 GiB of address space to reserve, and would end
# without a word or with pages of its own script: the shell says so first.
file(READ ${SCRIPT} script)
file(WRITE ${EXECUTABLE} "#!/bin/sh
':' //; n=$(ulimit -n); [ \"$n\" = unlimited ] || [ \"$n\" -ge 20 ] || { echo \"zhqapp: Node needs 20 open files at least, and this process may have $n\" >&2; exit 1; }; v=$(ulimit -v); [ \"$v\" = unlimited ] || [ \"$v\" -ge 16777216 ] || { echo \"zhqapp: not enough memory: Node needs 16 GiB of address space, and this process may have $v KiB\" >&2; exit 1; }; while read -r name mask; do [ \"$name\" = SigIgn: ] && ZHQ_IGNORED_SIGNALS=$mask; done 2>/dev/null </proc/$$/status; ZHQ_IGNORED_SIGNALS=\${ZHQ_IGNORED_SIGNALS:-0} exec node \"$0\" \"$@\"
${script}")
file(CHMOD ${EXECUTABLE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
