# The one place where the Windows programs and their installer would be
# signed. The project has no code-signing certificate, so by default nothing
# is signed. A build that has one names a command that signs a Windows
# executable in place, given its path as the last argument (a script around
# osslsigncode or signtool, say):
#   cmake -DLENS_SIGN_COMMAND="/path/to/sign" ...
# It then signs the programs as the zip and the installer take them (after
# stripping, which would break a signature), the uninstaller and the
# installer.
set(LENS_SIGN_COMMAND "" CACHE STRING
    "Command that signs a Windows executable in place, its path appended; empty for no signing")
separate_arguments(LENS_SIGN_ARGV UNIX_COMMAND "${LENS_SIGN_COMMAND}")

# lens_sign_step(VAR FILE): VAR becomes the custom-command arguments
# (COMMAND ...) that sign FILE, or nothing when signing is off.
function(lens_sign_step var file)
  if(LENS_SIGN_ARGV)
    set(${var} COMMAND ${LENS_SIGN_ARGV} ${file} PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

# lens_sign_installed(FILE...): signs the named files of an install (the
# zip's tree) after they were stripped.
function(lens_sign_installed)
  if(NOT LENS_SIGN_ARGV)
    return()
  endif()
  foreach(file IN LISTS ARGN)
    install(CODE "execute_process(COMMAND ${LENS_SIGN_ARGV} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endfunction()
