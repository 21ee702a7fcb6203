# Run by `cmake --install`: the systemd services, their ExecStart= naming the program where this
# install puts it (under the prefix the install is given, which may differ from the configured
# one), and the timers, into the system unit directory. Set by the install(CODE) before it:
# yulira_units_source, yulira_units_built, yulira_bindir, yulira_libexecdir and yulira_unit_dir.
foreach(kind bindir libexecdir unit_dir)
  if(IS_ABSOLUTE "${yulira_${kind}}")
    set(${kind} "${yulira_${kind}}")
  else()
    set(${kind} "${CMAKE_INSTALL_PREFIX}/${yulira_${kind}}")
  endif()
endforeach()
set(YULIRA_PROGRAM "${bindir}/yulira")
set(YULIRA_FAILURE_MAIL "${libexecdir}/yulira/failure-mail")
# A directory of their own for each program path: two installs of one build to different
# prefixes (the packaging tests run side by side) must not write each other's services.
string(MD5 program_key "${YULIRA_PROGRAM} ${YULIRA_FAILURE_MAIL}")
set(built "${yulira_units_built}/${program_key}")
foreach(service yulira.service yulira@.service yulira-failure-mail@.service)
  configure_file("${yulira_units_source}/${service}.in" "${built}/${service}" @ONLY)
endforeach()
file(INSTALL DESTINATION "${unit_dir}" TYPE FILE
     FILES "${built}/yulira.service" "${built}/yulira@.service" "${built}/yulira-failure-mail@.service"
           "${yulira_units_source}/yulira.timer" "${yulira_units_source}/yulira@.timer")
