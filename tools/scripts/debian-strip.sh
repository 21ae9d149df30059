#!/usr/bin/env bash
# strip as Debian's packaging strips programs: the compiler's notes go too.
exec strip --remove-section=.comment --remove-section=.note "$@"
