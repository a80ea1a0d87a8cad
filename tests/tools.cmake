# The scripts' shared library (tools/lib.sh): the planted-fault runner that every stage's proof that its checks bite stands on, and the key that proof is kept by.
add_test(NAME tools.planted_faults
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/planted_faults_test.sh ${PROJECT_SOURCE_DIR}
    ${CMAKE_CURRENT_BINARY_DIR}/planted-faults)
set_tests_properties(tools.planted_faults PROPERTIES TIMEOUT 120)
