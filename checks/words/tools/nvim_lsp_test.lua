-- Neovim's side of tools/nvim_lsp_test.sh: opens the file, attaches
-- `words lsp`, and compares what vim.diagnostic.get() holds, one line per
-- diagnostic (range in bytes, severity, code, message), with WANT1; then
-- edits the buffer and waits for WANT2. Writes what happened to RESULT and
-- quits with status 0, or 1 on a mismatch.
local result = io.open(os.getenv('RESULT'), 'w')

local function finish(ok, text)
  result:write(text .. '\n')
  result:close()
  vim.cmd(ok and 'qall!' or 'cquit!')
end

local function shown()
  local lines = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    local code = d.code
    if code == nil and d.user_data and d.user_data.lsp then
      code = d.user_data.lsp.code
    end
    table.insert(lines, string.format('%d:%d-%d:%d %d %s %s', d.lnum, d.col,
      d.end_lnum, d.end_col, d.severity, tostring(code), d.message))
  end
  table.sort(lines)
  return table.concat(lines, '\n')
end

local function await(want, what)
  local ok = vim.wait(10000, function() return shown() == want end, 20)
  if not ok then
    finish(false, what .. ': want\n' .. want .. '\ngot\n' .. shown())
  end
  return ok
end

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('DOC')))
local client = vim.lsp.start_client({
  name = 'words',
  cmd = { os.getenv('WORDS'), 'lsp' },
  root_dir = os.getenv('CATALOGUE'),
})
if client == nil then
  finish(false, 'the client did not start')
  return
end
vim.lsp.buf_attach_client(0, client)
if not await(os.getenv('WANT1'), 'on opening') then return end
-- An edit of the line: the word moves, and another comes before it.
vim.api.nvim_buf_set_lines(0, 2, 3, false,
  { 'var s = "\u{fc} control plane and flavor"' })
if not await(os.getenv('WANT2'), 'after the edit') then return end
finish(true, 'nvim_lsp_test: Neovim showed the diagnostics, and the new ones after an edit')
