# Debian wants manual pages and the package's changelog compressed, and without a time stamp in
# the compressed file so that the same sources make the same package.
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Installs `source` compressed as <its name>.gz into `destination`; made at build time.
function(install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
  add_custom_command(OUTPUT ${work}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzipped
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${work}
      COMMAND ${GZIP_EXECUTABLE} -9nf ${work}
      DEPENDS ${source}
      COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "gzipped_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${work}.gz)
  install(FILES ${work}.gz DESTINATION ${destination})
endfunction()
