# Run by CPack after it wrote the packages: mends the debug-symbol packages beside them.
list(GET CPACK_PACKAGE_FILES 0 brimwick_first_package)
get_filename_component(brimwick_package_dir ${brimwick_first_package} DIRECTORY)
file(GLOB brimwick_ddebs ${brimwick_package_dir}/*.ddeb)
if(brimwick_ddebs)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/dbgsym_fixup.sh ${brimwick_ddebs}
      RESULT_VARIABLE brimwick_fixup_status)
  if(NOT brimwick_fixup_status EQUAL 0)
    message(FATAL_ERROR "dbgsym_fixup.sh failed: ${brimwick_fixup_status}")
  endif()
endif()
