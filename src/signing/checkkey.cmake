# Refuses an update public key that is not an Ed25519 key in hex (64 hex
# digits): such a key would make every signature fail later, as "signature
# does not match". Included by the build; also runs as a script:
#   cmake -DKEY=... -P checkkey.cmake
function(vornik_check_public_key key)
  string(LENGTH "${key}" length)
  if(NOT key MATCHES "^[0-9A-Fa-f]*$")
    message(FATAL_ERROR "VORNIK_UPDATE_PUBLIC_KEY must be an Ed25519 public key in hex (64 hex digits); "
                        "it holds other characters: '${key}'")
  elseif(NOT length EQUAL 64)
    message(FATAL_ERROR "VORNIK_UPDATE_PUBLIC_KEY must be an Ed25519 public key in hex (64 hex digits); "
                        "it has ${length}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KEY)
  vornik_check_public_key("${KEY}")
endif()
